// The forms layer: a small class library of forms and controls on raw Win32 (ANSI), with the names the
// programs' designs use. Include this one header.
//
//   Application (TApplication)  title, hidden application window (Handle), message loop (Run), Terminate,
//                               OnDeactivate, the standard error box for errors that leave a handler
//   TForm                       top-level or child-of-a-foreign-window form; border style and icons,
//                               screen-centre position, client/outer size, window state, key preview,
//                               Show / ShowModal / Close, OnCreate / OnActivate / OnClose, OnMessage
//   TPanel TLabel TImage TBevel TButton TCheckBox TRadioButton TMemo TProgressBar TTimer
//   TResourceStream TMemoryStream (read-only streams, SaveToFile)   TRegistry   TFont TColor TCursor
//
// How it works:
// - Every window of our own classes (forms, panels, labels) has one window procedure, which finds the
//   object kept with the window and calls its virtual WndProc. Standard controls (buttons, memo,
//   progress bar) report to their parent, which hands WM_COMMAND / WM_CTLCOLOR* to the child object.
// - Errors are exceptions. None crosses a window procedure: the layer catches them at the event-handler
//   boundary and shows Application's error box; the program goes on where it was.
// - Own windows paint the whole client area into an off-screen bitmap (no erase, no flicker): their
//   colour, bevels and caption, then the graphic controls (images, bevels) in creation order. Labels
//   are windows that paint their parent's surface under their text, so they can be transparent.
// - Every GDI object has an owner (GdiObject, SolidBrush, TFont); shared system objects say so.
// - Controls are built in the form's constructor with the form (or a panel) as parent and live as the
//   form's members; a control made at run time is owned by whoever keeps its unique_ptr.
// - Fonts are given in points (Size) or pixels (Height); Size sets Height = -MulDiv(points, screen pixels
//   per inch, 72). A negative TColor names a system colour (its lowest byte is the index).
#pragma once

#include "forms/Application.h"
#include "forms/Controls.h"
#include "forms/ExtCtrls.h"
#include "forms/Form.h"
#include "forms/Graphics.h"
#include "forms/Registry.h"
#include "forms/StdCtrls.h"
#include "forms/Streams.h"

#include "forms/TrackBar.h"

#include <commctrl.h>

namespace forms {

TTrackBar::TTrackBar(TWinControl* parent) : TWinControl(parent) {
  rect_ = {0, 0, 150, 28};
  CreateHandle(TRACKBAR_CLASSA, WS_TABSTOP | TBS_HORZ | TBS_BOTTOM, 0);
}

void TTrackBar::SetRange(int min, int max) {
  if (!handle_) return;
  SendMessageA(handle_, TBM_SETRANGEMIN, FALSE, min);
  SendMessageA(handle_, TBM_SETRANGEMAX, TRUE, max);
}

int TTrackBar::Position() const { return handle_ ? static_cast<int>(SendMessageA(handle_, TBM_GETPOS, 0, 0)) : 0; }

void TTrackBar::SetPosition(int position) {
  if (handle_ && position != Position()) SendMessageA(handle_, TBM_SETPOS, TRUE, position);
}

void TTrackBar::Notify(WORD code) {
  tracking_ = code == TB_THUMBTRACK;
  if (code != TB_ENDTRACK && OnChange) OnChange(this);
}

}  // namespace forms

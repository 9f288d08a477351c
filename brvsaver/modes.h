// The three window modes; each returns the exit code once its window is gone.
#pragma once

namespace brvsaver {

int RunFullScreen();    // unit main: the full-screen movie window
int RunPreview();       // unit preview: the movie inside PreviewParent
int RunConfigDialog();  // unit frmCfg: the configuration dialog

}  // namespace brvsaver

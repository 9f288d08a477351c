#include "modes.h"
namespace brvsaver {
int RunFullScreen() { return 0; }
int RunPreview() { return 0; }
int RunConfigDialog() { return 0; }
}

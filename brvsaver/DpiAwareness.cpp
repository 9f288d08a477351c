#include "brvsaver/DpiAwareness.h"

#include "forms/Dpi.h"

namespace brvsaver {

bool MakeMovieThreadDpiAware() { return forms::MakeThreadPerMonitorDpiAware(); }

}  // namespace brvsaver

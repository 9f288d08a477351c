// Text rules of the forms layer that need no window, so they run natively under the sanitizers.
#pragma once

#include <string>
#include <string_view>

namespace forms {

// The text a memo shows for raw bytes: everything before the first zero byte, with every CR LF, lone CR
// and lone LF turned into CR LF (the edit control breaks lines only at CR LF).
std::string AdjustLineBreaks(std::string_view raw);

// The standard error box's text: the message with a full stop appended when its last character sorts
// after "." (byte order), so texts ending in a letter read as sentences and "..." stays as it is.
std::string ErrorBoxText(const std::string& message);

}  // namespace forms

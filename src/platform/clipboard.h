// The desktop's clipboard as a terminal program reaches it: the text goes to the host, and the
// terminal host hands it to the terminal in the OSC 52 escape ("ESC ] 52 ; c ; base64 BEL").
// The escape is sent whatever the terminal is: one that does not know it ignores it (tmux
// passes it on only with `set-clipboard on`).
#pragma once

#include <string>
#include <string_view>

namespace quill::platform {

// RFC 4648 base64 of `bytes`, with padding.
std::string Base64(std::string_view bytes);

// The OSC 52 escape that puts `utf8` on the clipboard.
std::string ClipboardEscape(std::string_view utf8);

}  // namespace quill::platform

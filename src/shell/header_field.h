// One header field of an answer: how both shells carry Content-Type, Cache-Control and the
// security headers of a file (serve mode as HTTP header fields, the desktop window as the
// headers of its URI scheme's answers).
#pragma once

#include <string>

namespace tovrel::shell {

struct HeaderField {
  std::string name;   // lower case in parsed requests; as written in answers
  std::string value;  // without surrounding spaces and tabs
};

}  // namespace tovrel::shell

// Lexical operations on slash-separated path names; nothing here touches the file system.
#pragma once

#include <string>
#include <string_view>

namespace tovrel::app {

// The shortest lexically equal path: repeated slashes joined, "." elements removed, ".."
// removing the element before it ("/.." is "/"); the empty path is ".".
std::string cleanPath(std::string_view path);

// The last element, trailing slashes ignored; "." for the empty path, "/" for a path of
// slashes only.
std::string baseName(std::string_view path);

// Everything before the last element, cleaned; "." when there is no slash.
std::string dirName(std::string_view path);

// The path made absolute against the current directory and cleaned; the path as given
// when it is empty or the current directory cannot be determined.
std::string absolutePath(std::string_view path);

}  // namespace tovrel::app

// Windows-1252, the encoding of CSV files that spreadsheet programs save on Windows.
#pragma once

#include <string>
#include <string_view>

namespace tovrel::db {

// bytes read as Windows-1252, written as UTF-8. The five bytes that Windows-1252 leaves
// undefined (81, 8D, 8F, 90, 9D) become the C1 control characters of the same value, as the
// WHATWG encoding standard (and every browser) decodes them: no byte is lost.
std::string decodeWindows1252(std::string_view bytes);

}  // namespace tovrel::db

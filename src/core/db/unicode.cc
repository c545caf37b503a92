/*
 * Walks UTF-8 bytes one character at a time through one strict decoder, decodeUtf8At. The
 * white-space test, upper-casing, word splitting, trimming, the validity check and replacement all
 * advance by the length it reports. An invalid byte comes back as -1 with length 1, so each walker
 * steps over that single byte and never stops or throws. The loops copy or test ASCII bytes
 * directly without decoding them. upperCodePoint and appendUtf8 serve only upperCase, which
 * re-encodes a character only when its mapping changes it.
 */
#include "core/db/unicode.h"

#include <cstdint>

namespace tovrel::db {
namespace {

// The default branch adds the eleven code points 0x2000 to 0x200A, so the set holds 25 code points
// in all, the White_Space property.
bool isWhiteSpaceCodePoint(int cp) {
  switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return cp >= 0x2000 && cp <= 0x200A;
  }
}

// Simple upper-case mapping, one code point to one code point, for the scripts the engine
// meets in keywords and names: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
int upperCodePoint(int cp) {
  // Only a-z change, by 0x20: 'q' (0x71) gives 'Q' (0x51).
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 0x20 : cp;
  if (cp < 0x100) {
    if (cp == 0xB5) return 0x39C;  // micro sign -> Greek capital mu
    if (cp == 0xFF) return 0x178;  // y with diaeresis
    // 0xF7 is not a letter and stays. Every other code point in the range moves down 0x20, so 0xE9
    // gives 0xC9.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
    return cp;
  }
  if (cp < 0x180) {               // Latin Extended-A: pairs of capital and small letters
    if (cp == 0x131) return 'I';  // dotless i
    if (cp == 0x17F) return 'S';  // long s
    // In these ranges capitals are even and small letters odd, so an odd code point drops by one:
    // 0x101 gives 0x100, and 0x100 stays.
    if ((cp >= 0x100 && cp <= 0x12F) || (cp >= 0x132 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) {
      return (cp & 1) ? cp - 1 : cp;
    }
    // Here the pairs are shifted: capitals are odd and small letters even, so 0x13A gives 0x139
    // while 0x139 stays.
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) {
      return (cp & 1) ? cp : cp - 1;
    }
    return cp;
  }
  // The checks run in order, and a code point takes the first rule that matches it. The main
  // small-letter run sits 0x20 above its capitals, and other forms are mapped one by one.
  if (cp >= 0x370 && cp < 0x400) {  // Greek and Coptic
    if (cp == 0x371 || cp == 0x373 || cp == 0x377) return cp - 1;
    if (cp >= 0x37B && cp <= 0x37D) return cp + 0x82;
    if (cp == 0x3AC) return 0x386;
    if (cp >= 0x3AD && cp <= 0x3AF) return cp - 0x25;
    if (cp == 0x3C2) return 0x3A3;  // final sigma
    // 0x3B1 gives 0x391. 0x3C2 is outside both ranges because the line above maps it.
    if ((cp >= 0x3B1 && cp <= 0x3C1) || (cp >= 0x3C3 && cp <= 0x3CB)) return cp - 0x20;
    if (cp == 0x3CC) return 0x38C;
    // These two sit 0x3F above their capitals: 0x3CD gives 0x38E.
    if (cp == 0x3CD || cp == 0x3CE) return cp - 0x3F;
    switch (cp) {
      case 0x3D0: return 0x392;
      case 0x3D1: return 0x398;
      case 0x3D5: return 0x3A6;
      case 0x3D6: return 0x3A0;
      case 0x3D7: return 0x3CF;
      case 0x3F0: return 0x39A;
      case 0x3F1: return 0x3A1;
      case 0x3F2: return 0x3F9;
      case 0x3F3: return 0x37F;
      case 0x3F5: return 0x395;
      case 0x3F8: return 0x3F7;
      case 0x3FB: return 0x3FA;
      default: break;
    }
    // Pairs from 0x3D8 on have even capitals, so 0x3D9 gives 0x3D8.
    if (cp >= 0x3D9 && cp <= 0x3EF && (cp & 1)) return cp - 1;
    return cp;
  }
  if (cp >= 0x400 && cp < 0x530) {  // Cyrillic and Cyrillic Supplement
    // 0x430 to 0x44F sit 0x20 above their capitals. 0x450 to 0x45F sit 0x50 above, so 0x450 gives
    // 0x400.
    if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;
    if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
    if ((cp >= 0x460 && cp <= 0x481) || (cp >= 0x48A && cp <= 0x4BF) || (cp >= 0x4D0 && cp <= 0x52F)) {
      return (cp & 1) ? cp - 1 : cp;
    }
    // In this run capitals are odd, as in the shifted Latin Extended-A pairs.
    if (cp >= 0x4C1 && cp <= 0x4CE) return (cp & 1) ? cp : cp - 1;
    if (cp == 0x4CF) return 0x4C0;
    return cp;
  }
  // Other scripts are kept, so upperCase copies their bytes unchanged.
  return cp;
}

// Picks 1 to 4 bytes by the code point's size. 0x39C is below 0x800, so it is written as 0xC0|0x0E
// = 0xCE, then 0x80|0x1C = 0x9C. upperCase passes only changed mappings, all below 0x10000.
void appendUtf8(std::string& out, int cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

// Checks every byte of the sequence before assembling any bits, so a failure leaves *length at 1
// and the caller skips only the lead byte. Leads 0x80-0xC1 and 0xF5-0xFF are rejected at once.
int decodeUtf8At(std::string_view text, std::size_t at, std::size_t* length) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  *length = 1;
  if (lead < 0x80) return lead;
  std::size_t need;
  int cp;
  // Only the second byte's range narrows; later bytes must always be 0x80-0xBF.
  std::uint8_t low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // not above U+10FFFF
  } else {
    return -1;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    // A three-byte lead among the text's last two bytes returns -1 here.
    if (at + i >= text.size()) return -1;  // truncated sequence
    const std::uint8_t b = byte(at + i);
    if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return -1;
  }
  // Worked example, E2 80 A8: cp starts at 0x2, becomes (0x2<<6)|0x00 = 0x80, then (0x80<<6)|0x28
  // = 0x2028, with length 3.
  for (std::size_t i = 1; i <= need; ++i) cp = (cp << 6) | (byte(at + i) & 0x3F);
  *length = need + 1;
  return cp;
}

// Every non-ASCII white-space code point starts with 0xC2, 0xE1, 0xE2 or 0xE3 in UTF-8. Any other
// lead byte therefore returns 0 without decoding, and so does a continuation byte.
std::size_t whiteSpaceLengthAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  if (lead < 0x80) return lead == ' ' || (lead >= '\t' && lead <= '\r') ? 1 : 0;
  if (lead != 0xC2 && lead != 0xE1 && lead != 0xE2 && lead != 0xE3) return 0;
  std::size_t length;
  const int cp = decodeUtf8At(text, at, &length);
  return cp >= 0 && isWhiteSpaceCodePoint(cp) ? length : 0;
}

// An invalid byte is copied as it is. Unchanged characters keep their source bytes. A mapping can
// shrink the text: 0x131 takes two bytes and becomes 'I', one byte.
std::string upperCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    if (lead < 0x80) {
      out.push_back(lead >= 'a' && lead <= 'z' ? static_cast<char>(lead - 0x20) : text[at]);
      ++at;
      continue;
    }
    std::size_t length;
    const int cp = decodeUtf8At(text, at, &length);
    if (cp < 0) {
      out.push_back(text[at]);
    } else {
      const int upper = upperCodePoint(cp);
      if (upper == cp) {
        out.append(text.substr(at, length));
      } else {
        appendUtf8(out, upper);
      }
    }
    at += length;
  }
  return out;
}

// wordStart is npos between words, so leading, trailing or repeated white space yields no empty
// word. The views point into `text` and live only as long as its bytes.
std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  std::size_t wordStart = std::string_view::npos;
  while (at < text.size()) {
    const std::size_t space = whiteSpaceLengthAt(text, at);
    if (space > 0) {
      if (wordStart != std::string_view::npos) {
        words.push_back(text.substr(wordStart, at - wordStart));
        wordStart = std::string_view::npos;
      }
      at += space;
    } else {
      if (wordStart == std::string_view::npos) wordStart = at;
      // Stepping one byte at a time does not split a character, since a continuation byte never
      // starts white space.
      ++at;
    }
  }
  // The last word runs to the text's end when no white space follows it.
  if (wordStart != std::string_view::npos) words.push_back(text.substr(wordStart));
  return words;
}

std::string_view trimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t space = whiteSpaceLengthAt(text, begin);
    if (space == 0) break;
    begin += space;
  }
  text.remove_prefix(begin);
  // From the end: UTF-8 is self-synchronising, so a white-space sequence that ends the text
  // is exactly what a forward reading would find there.
  while (!text.empty()) {
    const std::size_t size = text.size();
    // Non-ASCII white space is two or three bytes, so the sizes 1, 2 and 3 cover every case; text
    // ending in E3 80 80 matches at size - 3. Each test asks for exactly the length that ends at
    // the text's end.
    if (whiteSpaceLengthAt(text, size - 1) == 1) {
      text.remove_suffix(1);
    } else if (size >= 2 && whiteSpaceLengthAt(text, size - 2) == 2) {
      text.remove_suffix(2);
    } else if (size >= 3 && whiteSpaceLengthAt(text, size - 3) == 3) {
      text.remove_suffix(3);
    } else {
      break;
    }
  }
  return text;
}

// Empty text is valid. The check stops at the first sequence the decoder rejects.
bool isValidUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (static_cast<std::uint8_t>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    std::size_t length;
    if (decodeUtf8At(text, at, &length) < 0) return false;
    at += length;
  }
  return true;
}

// Each rejected byte becomes EF BF BD on its own, since the decoder reports length 1. E2 80 at the
// end of the text thus gives two replacements.
std::string replaceInvalidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (static_cast<std::uint8_t>(text[at]) < 0x80) {
      out.push_back(text[at++]);
      continue;
    }
    std::size_t length;
    if (decodeUtf8At(text, at, &length) < 0) {
      out.append("\xEF\xBF\xBD");
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

// Valid text is copied as it is, without the per-byte rebuild.
std::string jsonSafeText(std::string_view text) {
  return isValidUtf8(text) ? std::string(text) : replaceInvalidUtf8(text);
}

}  // namespace tovrel::db

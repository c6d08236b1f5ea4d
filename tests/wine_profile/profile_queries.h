// The query list and answer format shared by the Wine probe (the platform's own private-profile
// functions) and its Linux counterpart (the stand-in reader), so the two outputs can be compared
// line for line. Each program supplies the two answer functions and runs the same main.
//
// A query line has tab-separated fields: `int` or `str`, file, section, key, default and, for
// `str`, the buffer size. Fields may use the escapes \\ \t \r \n \xHH, and a field that is just
// \N stands for a null pointer. Empty lines and lines starting with '#' are skipped.
#pragma once

#include <cstdint>

// The private-profile functions of the side being probed.
std::uint32_t AnswerInt(const char* section, const char* key, std::int32_t defaultValue,
                        const char* fileName);
std::uint32_t AnswerString(const char* section, const char* key, const char* defaultValue,
                           char* buffer, std::uint32_t size, const char* fileName);

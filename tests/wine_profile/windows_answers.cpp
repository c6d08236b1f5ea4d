// The probe's answers: the platform's own private-profile functions.
#include <windows.h>

#include "profile_queries.h"

// Passes both questions to the ANSI forms of the Windows functions, so names and values travel as
// 8-bit strings, and hands back their results for the shared main to print.
std::uint32_t AnswerInt(const char* section, const char* key, std::int32_t defaultValue,
                        const char* fileName) {
  return GetPrivateProfileIntA(section, key, defaultValue, fileName);
}

std::uint32_t AnswerString(const char* section, const char* key, const char* defaultValue,
                           char* buffer, std::uint32_t size, const char* fileName) {
  return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, fileName);
}

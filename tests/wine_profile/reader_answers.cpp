// The Linux counterpart's answers: the stand-in reader.
#include "profile_queries.h"
#include "standin/private_profile.h"

std::uint32_t AnswerInt(const char* section, const char* key, std::int32_t defaultValue,
                        const char* fileName) {
  return private_profile::GetInt(section, key, defaultValue, fileName);
}

std::uint32_t AnswerString(const char* section, const char* key, const char* defaultValue,
                           char* buffer, std::uint32_t size, const char* fileName) {
  return private_profile::GetString(section, key, defaultValue, buffer, size, fileName);
}

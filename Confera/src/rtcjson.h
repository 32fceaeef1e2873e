#pragma once

// Checked reads of JSON that comes from outside (servers, other members). JsonCpp's as*() accessors throw
// on a value of another type or out of range, and its parser throws past its nesting limit; these never
// throw. A member that is missing or null reads as Absent and leaves the output alone; a member of another
// type, or a number outside the output's range, reads as Bad: the caller treats the whole reply or message
// as malformed.

#include <json/value.h>

#include <cstdint>
#include <string>

namespace rtc {

enum class JsonRead { Absent, Ok, Bad };

// The text as a JSON object; false for anything else, including text nested beyond the parser's limit.
bool parseJsonObject(const std::string &text, Json::Value &root);

JsonRead readJsonInt(const Json::Value &object, const char *key, int &out);
JsonRead readJsonUInt(const Json::Value &object, const char *key, uint32_t &out);
JsonRead readJsonInt64(const Json::Value &object, const char *key, int64_t &out);
JsonRead readJsonString(const Json::Value &object, const char *key, std::string &out);

} // namespace rtc

/*
 * Moves values between instance data and the host by byte offset. Numbers pass through one pair of
 * copying templates; strings and objects are read the same way, then locked before they are
 * returned.
 */
#include "common/StandardGetters.h"

#include <cstring>

#include "host/PluginMain.h"

namespace vantrel {
namespace {

template <typename T>
T ReadField(const void* data, uint64_t offset) {
  T value;
  // Copying bytes needs no alignment of the address for T, unlike reading through a cast pointer.
  std::memcpy(&value, static_cast<const char*>(data) + offset, sizeof value);
  return value;
}

template <typename T>
void WriteField(void* data, uint64_t offset, T value) {
  // T follows from the argument and sets how many bytes are overwritten: one for a uint8_t, four
  // for an int32_t.
  std::memcpy(static_cast<char*>(data) + offset, &value, sizeof value);
}

}  // namespace

int32_t ReadInt32Field(const void* data, uint64_t offset) { return ReadField<int32_t>(data, offset); }
void WriteInt32Field(void* data, uint64_t offset, int32_t value) { WriteField(data, offset, value); }
uint8_t ReadByteField(const void* data, uint64_t offset) { return ReadField<uint8_t>(data, offset); }
void WriteByteField(void* data, uint64_t offset, uint8_t value) { WriteField(data, offset, value); }
float ReadSingleField(const void* data, uint64_t offset) { return ReadField<float>(data, offset); }
void WriteSingleField(void* data, uint64_t offset, float value) { WriteField(data, offset, value); }

HostString ReadStringField(const void* data, uint64_t offset) {
  HostString string = ReadField<HostString>(data, offset);
  host::REALLockString(string);
  return string;
}

HostObject ReadObjectField(const void* data, uint64_t offset) {
  HostObject object = ReadField<HostObject>(data, offset);
  host::REALLockObject(object);
  return object;
}

}  // namespace vantrel

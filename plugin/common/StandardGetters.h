// The standard field accessors behind most properties: each reads or writes
// the field `offset` bytes into the instance data. They check neither the
// offset nor the value; the property tables pair each with a field of the
// right width.
#pragma once

#include <cstdint>

#include "common/ControlServices.h"
#include "host/HostTypes.h"

namespace vantrel {

int32_t ReadInt32Field(const void* data, uint64_t offset);
void WriteInt32Field(void* data, uint64_t offset, int32_t value);
uint8_t ReadByteField(const void* data, uint64_t offset);
void WriteByteField(void* data, uint64_t offset, uint8_t value);
float ReadSingleField(const void* data, uint64_t offset);
void WriteSingleField(void* data, uint64_t offset, float value);
// Hand the stored handle to the host with a hold of its own (null stays null).
HostString ReadStringField(const void* data, uint64_t offset);
HostObject ReadObjectField(const void* data, uint64_t offset);

// Property getters and setters for a control pair whose two definitions
// share one instance-data layout: they find the data of the instance's
// generation, then apply the standard accessor at `param`.
template <const ControlDefinition& Desktop, const ControlDefinition& Classic>
struct StandardAccessors {
  static void* Data(ControlInstance instance) { return GetControlData(instance, Desktop, Classic); }
  static int32_t GetInt32(ControlInstance instance, uint64_t param) { return ReadInt32Field(Data(instance), param); }
  static void SetInt32(ControlInstance instance, uint64_t param, int32_t value) {
    WriteInt32Field(Data(instance), param, value);
  }
  // Boolean getters: the byte, zero-extended to the whole result register.
  static BooleanReturn GetByte(ControlInstance instance, uint64_t param) {
    return ReadByteField(Data(instance), param);
  }
  static void SetByte(ControlInstance instance, uint64_t param, BooleanArg value) {
    WriteByteField(Data(instance), param, value);
  }
  static float GetSingle(ControlInstance instance, uint64_t param) { return ReadSingleField(Data(instance), param); }
  static void SetSingle(ControlInstance instance, uint64_t param, float value) {
    WriteSingleField(Data(instance), param, value);
  }
  static HostString GetString(ControlInstance instance, uint64_t param) {
    return ReadStringField(Data(instance), param);
  }
  static HostObject GetObject(ControlInstance instance, uint64_t param) {
    return ReadObjectField(Data(instance), param);
  }
};

}  // namespace vantrel

// Helpers a control's file writes its records with: the behaviour table with
// the slots no control uses filled, and a Desktop record derived from the
// classic record it succeeds. Both give values for constant initialisation:
// the records and tables themselves stay writable static data of the
// control's file, since the host writes into them at registration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/ControlServices.h"
#include "common/Definitions.h"

namespace vantrel {

// A behaviour table with slots 9, 10 and 19, which every class fills and no
// control does anything in, set to handlers that do nothing.
constexpr ControlBehaviour WithUnusedSlotsFilled(ControlBehaviour behaviour) {
  behaviour.slot9 = IgnoreCall;
  behaviour.slot10 = IgnoreCall;
  behaviour.slot19 = IgnoreCallWithValue;
  return behaviour;
}

// A table a record points at, with its length.
template <typename Row>
struct Rows {
  Row* first = nullptr;
  uint64_t count = 0;
};

template <typename Row, size_t N>
constexpr Rows<Row> RowsOf(Row (&rows)[N]) {
  return Rows<Row>{rows, N};
}

// What a Desktop record lists otherwise than the classic record it succeeds.
// A table left out is the classic record's; the attributes are the
// successor's own, none when left out, as the classic ones mark the classic
// class superseded.
struct DesktopSuccessor {
  const char* name = nullptr;
  std::optional<uint32_t> defaultWidth = std::nullopt;
  std::optional<uint32_t> defaultHeight = std::nullopt;
  std::optional<Rows<PropertyDefinition>> properties = std::nullopt;
  std::optional<Rows<MethodDefinition>> methods = std::nullopt;
  std::optional<Rows<EventDefinition>> events = std::nullopt;
  Rows<AttributeDefinition> attributes = {};
};

// The Desktop record of a class pair: the classic record with the Desktop
// bit added to its flags and what the successor lists otherwise.
constexpr ControlDefinition DesktopTwin(ControlDefinition classic, const DesktopSuccessor& successor) {
  ControlDefinition desktop = classic;
  desktop.name = successor.name;
  desktop.flags = classic.flags | kDesktopClassFlag;
  if (successor.defaultWidth) desktop.defaultWidth = *successor.defaultWidth;
  if (successor.defaultHeight) desktop.defaultHeight = *successor.defaultHeight;
  if (successor.properties) {
    desktop.properties = successor.properties->first;
    desktop.propertyCount = successor.properties->count;
  }
  if (successor.methods) {
    desktop.methods = successor.methods->first;
    desktop.methodCount = successor.methods->count;
  }
  if (successor.events) {
    desktop.events = successor.events->first;
    desktop.eventCount = successor.events->count;
  }
  desktop.attributes = successor.attributes.first;
  desktop.attributeCount = successor.attributes.count;
  return desktop;
}

}  // namespace vantrel

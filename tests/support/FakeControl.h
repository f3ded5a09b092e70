// A control class built by hand for the workbench's own tests.
//
// The records are laid out byte by byte at offsets written here as plain
// numbers, independently of workbench/Abi.h, so a wrong constant there
// shows up as a failing test. FakeClass owns every record, table and text;
// Register() hands the ControlDefinition to "PluginRegisterControl" the way
// a plug-in would.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel_test {

// Gathers a class description through the Set and Add calls and, on the first Build(), lays it out
// as zeroed byte blocks linked by raw addresses. That layout is then kept, so descriptions added
// later do not reach it. The object owns the blocks and copies of the texts, so it must outlive
// whatever still reads the records. Values the host writes into them are read back through
// dataOffset() and token().
class FakeClass {
 public:
  struct Attribute {
    std::string name;
    // A nullopt is stored as a null address, while an empty string still gets an address of its
    // own.
    std::optional<std::string> value;
  };

  FakeClass(std::string name, uint64_t dataSize, uint32_t flags)
      : name_(std::move(name)), dataSize_(dataSize), flags_(flags) {}

  void SetPictures(uint32_t up, uint32_t down) { pictures_[0] = up; pictures_[1] = down; }
  void SetDefaultSize(uint32_t width, uint32_t height) { width_ = width; height_ = height; }

  void AddProperty(std::string group, std::string name, std::string type, void* getter,
                   void* setter, uint64_t param, uint64_t flags = 0,
                   std::vector<std::string> entries = {}, std::vector<Attribute> attributes = {}) {
    properties_.push_back({std::move(group), std::move(name), std::move(type), getter, setter, param,
                           flags, std::move(entries), std::move(attributes)});
  }
  void AddMethod(std::string declaration, void* function, void* assignFunction = nullptr,
                 std::vector<Attribute> attributes = {}) {
    methods_.push_back({std::move(declaration), function, assignFunction, std::move(attributes)});
  }
  void AddEvent(std::string declaration, std::vector<Attribute> attributes = {}) {
    events_.push_back({std::move(declaration), std::move(attributes)});
  }
  void AddEnum(std::string name, std::vector<std::string> entries) {
    enums_.push_back({std::move(name), std::move(entries)});
  }
  void AddAttribute(std::string name, std::optional<std::string> value) {
    attributes_.push_back({std::move(name), std::move(value)});
  }
  // The slot must be below 32, the length of behaviour_. Slot 12, for example, ends up at byte 96
  // of the behaviour table.
  void SetSlot(size_t slot, void* function) { behaviour_[slot] = function; }
  // Use another class's event table and behaviour table instead of own ones
  // (as two generations of one control do). Call after other.Build().
  void ShareTablesWith(FakeClass& other) { sharedWith_ = &other; }

  // Lays out every record. Idempotent.
  void* Build() {
    // Returning the first layout keeps the addresses stable and preserves what the host has
    // written into the records since.
    if (definition_) return definition_.get();
    // The last field starts at 224 and takes 8 bytes, which gives 232. Zeroing makes fields that
    // are not set below read as null or zero.
    definition_ = Zeroed(232);
    unsigned char* d = definition_.get();
    // Four bytes only; bytes 4 to 7 stay zero, as the name's address starts at 8.
    Put<int32_t>(d, 0, 13);
    Put(d, 8, Text(name_));
    Put<uint64_t>(d, 16, dataSize_);
    Put<uint32_t>(d, 24, flags_);
    Put<uint32_t>(d, 28, pictures_[0]);
    Put<uint32_t>(d, 32, pictures_[1]);
    Put<uint32_t>(d, 36, width_);
    Put<uint32_t>(d, 40, height_);

    if (!properties_.empty()) {
      // One entry is 96 bytes, its last field being the 8-byte address at 88. Bytes 56 to 63 are
      // not set and stay zero.
      propertyTable_ = Zeroed(96 * properties_.size());
      for (size_t i = 0; i < properties_.size(); ++i) {
        const Property& p = properties_[i];
        unsigned char* r = propertyTable_.get() + 96 * i;
        Put(r, 0, Text(p.group));
        Put(r, 8, Text(p.name));
        Put(r, 16, Text(p.type));
        Put<uint64_t>(r, 24, p.flags);
        Put(r, 32, p.getter);
        Put(r, 40, p.setter);
        Put<uint64_t>(r, 48, p.param);
        Put<uint64_t>(r, 64, p.entries.size());
        Put(r, 72, TextTable(p.entries));
        Put<uint64_t>(r, 80, p.attributes.size());
        Put(r, 88, AttributeTable(p.attributes));
      }
      // Written only when there are properties, so an empty table shows as a null address with a
      // count of zero.
      Put(d, 48, static_cast<void*>(propertyTable_.get()));
      Put<uint64_t>(d, 56, properties_.size());
    }
    if (!methods_.empty()) {
      // One entry is 48 bytes, ending with the address at 40; bytes 24 to 31 stay zero.
      methodTable_ = Zeroed(48 * methods_.size());
      for (size_t i = 0; i < methods_.size(); ++i) {
        const Method& m = methods_[i];
        unsigned char* r = methodTable_.get() + 48 * i;
        Put(r, 0, m.function);
        Put(r, 8, m.assignFunction);
        Put(r, 16, Text(m.declaration));
        Put<uint64_t>(r, 32, m.attributes.size());
        Put(r, 40, AttributeTable(m.attributes));
      }
      Put(d, 64, static_cast<void*>(methodTable_.get()));
      Put<uint64_t>(d, 72, methods_.size());
    }
    // When sharing, this class's own events and slots are not laid out at all; the other class's
    // tables and event count take their place.
    if (sharedWith_) {
      // Makes sure the other tables exist before their addresses are taken; if they were already
      // built, this changes nothing.
      sharedWith_->Build();
      Put(d, 80, static_cast<void*>(sharedWith_->eventTable_.get()));
      Put<uint64_t>(d, 88, sharedWith_->events_.size());
      Put(d, 96, static_cast<void*>(sharedWith_->behaviourTable_.get()));
    } else {
      if (!events_.empty()) {
        // Bytes 8 to 15 of each 32-byte entry are left zero here; token() reads that field once
        // the host has filled it.
        eventTable_ = Zeroed(32 * events_.size());
        for (size_t i = 0; i < events_.size(); ++i) {
          unsigned char* r = eventTable_.get() + 32 * i;
          Put(r, 0, Text(events_[i].declaration));
          Put<uint64_t>(r, 16, events_[i].attributes.size());
          Put(r, 24, AttributeTable(events_[i].attributes));
        }
        Put(d, 80, static_cast<void*>(eventTable_.get()));
        Put<uint64_t>(d, 88, events_.size());
      }
      // 32 slots of 8 bytes each. The table is made even when no slot is set, so its address is
      // not null.
      behaviourTable_ = Zeroed(256);
      for (size_t slot = 0; slot < 32; ++slot) Put(behaviourTable_.get(), 8 * slot, behaviour_[slot]);
      Put(d, 96, static_cast<void*>(behaviourTable_.get()));
    }
    if (!attributes_.empty()) {
      Put(d, 136, AttributeTable(attributes_));
      Put<uint64_t>(d, 144, attributes_.size());
    }
    if (!enums_.empty()) {
      // Each entry takes 56 bytes, of which the last 16 stay zero, so these enumerations carry no
      // attributes.
      enumTable_ = Zeroed(56 * enums_.size());
      for (size_t i = 0; i < enums_.size(); ++i) {
        unsigned char* r = enumTable_.get() + 56 * i;
        Put(r, 0, Text(enums_[i].name));
        Put(r, 8, Text("Integer"));
        Put<uint64_t>(r, 16, 32);
        // Here the address comes before the count, the reverse of a property's entries at 64 and
        // 72.
        Put(r, 24, TextTable(enums_[i].entries));
        Put<uint64_t>(r, 32, enums_[i].entries.size());
      }
      Put(d, 216, static_cast<void*>(enumTable_.get()));
      Put<uint64_t>(d, 224, enums_.size());
    }
    return definition_.get();
  }

  // Builds on demand, so dataOffset() can be called at any time, though it reads zero until the
  // host has written the field.
  unsigned char* definition() { return static_cast<unsigned char*>(Build()); }
  // What the host wrote.
  uint64_t dataOffset() { return Get<uint64_t>(definition(), 104); }
  // Does not build by itself: the table must exist and the index must be below its event count.
  // The token of the third event, index 2, is read at byte 72.
  uint64_t token(size_t event) {
    unsigned char* table = sharedWith_ ? sharedWith_->eventTable_.get() : eventTable_.get();
    return Get<uint64_t>(table, 32 * event + 8);
  }
  // Null before the table is built, and also when the class that owns it has no events.
  const void* eventTable() { return sharedWith_ ? sharedWith_->eventTable_.get() : eventTable_.get(); }
  const void* behaviourTable() {
    return sharedWith_ ? sharedWith_->behaviourTable_.get() : behaviourTable_.get();
  }
  const std::string& name() const { return name_; }

  // T fixes how many bytes are written, so callers name it wherever the argument's own type could
  // have another width than the field.
  template <typename T>
  static void Put(unsigned char* record, size_t offset, T value) {
    std::memcpy(record + offset, &value, sizeof value);
  }
  template <typename T>
  static T Get(const unsigned char* record, size_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
  }

 private:
  struct Property {
    std::string group, name, type;
    void* getter;
    void* setter;
    uint64_t param;
    uint64_t flags;
    std::vector<std::string> entries;
    std::vector<Attribute> attributes;
  };
  struct Method {
    std::string declaration;
    void* function;
    void* assignFunction;
    std::vector<Attribute> attributes;
  };
  struct Event {
    std::string declaration;
    std::vector<Attribute> attributes;
  };
  struct Enum {
    std::string name;
    std::vector<std::string> entries;
  };

  std::unique_ptr<unsigned char[]> Zeroed(size_t size) {
    auto block = std::make_unique<unsigned char[]>(size);
    std::memset(block.get(), 0, size);
    return block;
  }
  // Keeps a copy and returns its address. Appending to a deque leaves existing elements in place,
  // so addresses handed out earlier stay valid; a vector could move its strings when it grows.
  const char* Text(const std::string& text) { return texts_.emplace_back(text).c_str(); }
  // Builds an array of 8-byte text addresses, or returns null for an empty list, which fits the
  // zero count the caller stores beside it.
  void* TextTable(const std::vector<std::string>& entries) {
    if (entries.empty()) return nullptr;
    auto& table = tables_.emplace_back(Zeroed(8 * entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) Put(table.get(), 8 * i, Text(entries[i]));
    return table.get();
  }
  // Each attribute is a pair of addresses, name and then value, 16 bytes apart: the second one's
  // value is at byte 24.
  void* AttributeTable(const std::vector<Attribute>& attributes) {
    if (attributes.empty()) return nullptr;
    auto& table = tables_.emplace_back(Zeroed(16 * attributes.size()));
    for (size_t i = 0; i < attributes.size(); ++i) {
      Put(table.get(), 16 * i, Text(attributes[i].name));
      Put(table.get(), 16 * i + 8, attributes[i].value ? Text(*attributes[i].value) : nullptr);
    }
    return table.get();
  }

  std::string name_;
  uint64_t dataSize_;
  uint32_t flags_;
  uint32_t pictures_[2] = {0, 0};
  uint32_t width_ = 20;
  uint32_t height_ = 10;
  std::vector<Property> properties_;
  std::vector<Method> methods_;
  std::vector<Event> events_;
  std::vector<Enum> enums_;
  std::vector<Attribute> attributes_;
  void* behaviour_[32] = {};
  // Not owned, so the other class has to live at least as long as the records that point into its
  // tables.
  FakeClass* sharedWith_ = nullptr;

  std::deque<std::string> texts_;
  std::deque<std::unique_ptr<unsigned char[]>> tables_;
  // Doubles as the mark that Build() has already run.
  std::unique_ptr<unsigned char[]> definition_;
  std::unique_ptr<unsigned char[]> propertyTable_;
  std::unique_ptr<unsigned char[]> methodTable_;
  std::unique_ptr<unsigned char[]> eventTable_;
  std::unique_ptr<unsigned char[]> enumTable_;
  // Stays null when the tables are shared, as does eventTable_, which is why the accessors go
  // through sharedWith_.
  std::unique_ptr<unsigned char[]> behaviourTable_;
};

}  // namespace vantrel_test

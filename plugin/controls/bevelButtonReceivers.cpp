// The bevel button's action notification receivers: the objects told of
// every action before the program's event, held while they are listed.
#include <cstddef>
#include <cstdlib>

#include "common/DestructionWatch.h"
#include "controls/bevelButton.h"
#include "host/HostMethods.h"
#include "host/PluginMain.h"
#include "host/PluginValues.h"

namespace vantrel {
namespace {

void PerformAction(HostObject receiver) {
  // A receiver added as nil has nothing to look a method up on.
  if (receiver == nullptr) return;
  if (void* method = host::REALLoadObjectMethod(receiver, kPerformActionDeclaration)) {
    reinterpret_cast<PerformActionMethod>(method)(receiver);
  }
}

// Without memory for a snapshot the receivers are told by position, walking
// the list afresh for each one, so no freed node is ever followed.
void TellReceiversByPosition(const BevelButtonData* data, size_t count, const DestructionWatch& watch) {
  for (size_t position = 0; position < count && !watch.InstanceDestroyed(); ++position) {
    const ReceiverNode* node = data->receivers;
    for (size_t i = 0; node != nullptr && i < position; ++i) node = node->next;
    if (node == nullptr) return;
    PluginObject receiver(node->receiver);
    PerformAction(receiver.handle());
  }
}

}  // namespace

void AddActionNotificationReceiver(ControlInstance instance, HostObject receiver) {
  BevelButtonData* data = Data(instance);
  auto* node = static_cast<ReceiverNode*>(std::malloc(sizeof(ReceiverNode)));
  if (node == nullptr) return;
  *node = ReceiverNode{data->receivers, receiver};
  host::REALLockObject(receiver);
  data->receivers = node;
}

void RemoveActionNotificationReceiver(ControlInstance instance, HostObject receiver) {
  BevelButtonData* data = Data(instance);
  for (ReceiverNode** link = &data->receivers; *link != nullptr; link = &(*link)->next) {
    ReceiverNode* node = *link;
    if (node->receiver != receiver) continue;
    *link = node->next;
    host::REALUnlockObject(node->receiver);
    std::free(node);
    return;
  }
}

void FreeAllReceivers(BevelButtonData* data) {
  while (ReceiverNode* node = data->receivers) {
    data->receivers = node->next;
    host::REALUnlockObject(node->receiver);
    std::free(node);
  }
}

// Tells the receivers listed at the moment of the action, newest first. The
// snapshot holds each receiver for the walk, so a PerformAction that adds or
// removes receivers (or ends the instance) frees no node the walk still
// needs; receivers added during the walk are told from the next action on.
// On both paths a receiver that ends the instance is the last one told: the
// receivers behind it belonged to a button that no longer exists.
void TellReceivers(const BevelButtonData* data, const DestructionWatch& watch) {
  size_t count = ListLength(data->receivers);
  if (count == 0) return;
  auto* snapshot = static_cast<HostObject*>(std::malloc(count * sizeof(HostObject)));
  if (snapshot == nullptr) {
    TellReceiversByPosition(data, count, watch);
    return;
  }
  size_t taken = 0;
  for (const ReceiverNode* node = data->receivers; node != nullptr; node = node->next) {
    snapshot[taken++] = node->receiver;
    host::REALLockObject(node->receiver);
  }
  for (size_t i = 0; i < taken && !watch.InstanceDestroyed(); ++i) PerformAction(snapshot[i]);
  for (size_t i = 0; i < taken; ++i) host::REALUnlockObject(snapshot[i]);
  std::free(snapshot);
}

}  // namespace vantrel

/*
 * Turns two arbitrary words into a valid op by picking the kind from a fixed list with a modulo
 * and cutting the remaining fields, some of them overlapping, out of the second word.
 */
#include "validator/Operands.h"

namespace workbench::validate {

Op DecodeNestedOp(int32_t packedKind, int32_t packedTarget) {
  constexpr OpKind kinds[] = {OpKind::SetProperty, OpKind::GetProperty, OpKind::CallMethod,
                              OpKind::MouseDown,   OpKind::MouseUp,     OpKind::Redraw,
                              OpKind::KeyDown,     OpKind::Destroy,     OpKind::SetEnabled,
                              OpKind::FocusLost,   OpKind::SetBounds,   OpKind::Idle};
  const auto bits = static_cast<uint32_t>(packedTarget);
  Op op;
  op.kind = kinds[static_cast<uint32_t>(packedKind) % (sizeof kinds / sizeof kinds[0])];
  op.pick = static_cast<uint8_t>(bits >> 8);
  op.variant = static_cast<uint8_t>((bits >> 16) | 1);  // mouse positions relative
  // Five bits less 2 give -2 to 29, so slightly negative values occur too.
  op.a = static_cast<int32_t>((bits >> 24) & 0x1F) - 2;
  op.b = static_cast<int32_t>((bits >> 4) & 0x0F);
  op.c = 0;
  op.d = static_cast<int32_t>(bits);
  op.target = static_cast<uint8_t>(bits);
  if (op.kind == OpKind::KeyDown) op.a = (bits & 0x100) ? 32 : 13;
  if (op.kind == OpKind::SetBounds) {
    op.a = 0;
    op.b = 0;
    // With the origin at 0, the height is 0 to 39 and the width 0 to 89.
    op.c = static_cast<int32_t>(bits % 40);
    op.d = static_cast<int32_t>((bits >> 8) % 90);
  }
  return op;
}

}  // namespace workbench::validate

/*
 * Cuts a failing sequence down by deleting runs of ops and keeping each deletion after which
 * `fails` still holds. The input itself is not tested, and comes back unchanged if no deletion
 * succeeds.
 */
#include <algorithm>

#include "validator/ValidateRandom.h"

namespace workbench::validate {

// ---------------------------------------------------------------------------
// Shrinking: ddmin over the ops, then single-op removal until nothing goes.

Sequence ShrinkSequence(const Sequence& sequence, const std::function<bool(const Sequence&)>& fails,
                        size_t maxTries) {
  Sequence best = sequence;
  size_t tries = 0;
  auto attempt = [&](const Sequence& candidate) {
    // Once the budget is spent, candidates count as passing, so `best` stays at the last sequence
    // seen to fail.
    if (tries >= maxTries) return false;
    ++tries;
    return fails(candidate);
  };
  size_t chunks = 2;
  while (best.ops.size() >= 2 && tries < maxTries) {
    const size_t size = best.ops.size();
    // Rounded up so that the chunks cover everything: 5 ops in 2 chunks give 3 and 2.
    const size_t chunk = (size + chunks - 1) / chunks;
    bool reduced = false;
    for (size_t start = 0; start < size && !reduced; start += chunk) {
      Sequence candidate = best;
      candidate.ops.erase(candidate.ops.begin() + static_cast<std::ptrdiff_t>(start),
                          candidate.ops.begin() + static_cast<std::ptrdiff_t>(std::min(size, start + chunk)));
      if (!candidate.ops.empty() && attempt(candidate)) {
        best = std::move(candidate);
        chunks = std::max<size_t>(chunks - 1, 2);
        reduced = true;
      }
    }
    if (!reduced) {
      // No single op could be removed, so finer chunks are impossible.
      if (chunk == 1) break;
      chunks = std::min(size, chunks * 2);
    }
  }
  return best;
}

}  // namespace workbench::validate

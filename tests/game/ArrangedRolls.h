// Puts a generator where its next rolls of 100 are the ones a test needs, so that a rule's edge roll (a
// roll of exactly 80, say) can be met on purpose: the draws of a copy are searched for the sequence and
// the generator is advanced to it. Each draw takes one word of the generator whatever its range, so a
// draw of another range may stand in the sequence as -1 (any).
#pragma once
#include "foundation/SRandom.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

inline void ArrangeRolls(SRandom& random, std::initializer_list<i32> wanted) {
  SRandom probe = random;
  std::vector<i32> rolls;
  for (i32 i = 0; i < 400000; ++i) rolls.push_back(probe.Next(100));
  const std::vector<i32> seq(wanted);
  for (size_t i = 0; i + seq.size() <= rolls.size(); ++i) {
    size_t k = 0;
    while (k < seq.size() && (seq[k] < 0 || rolls[i + k] == seq[k])) ++k;
    if (k < seq.size()) continue;
    for (size_t n = 0; n < i; ++n) random.Next(100);
    return;
  }
  ADD_FAILURE() << "the rolls wanted do not come within 400,000 draws";
}

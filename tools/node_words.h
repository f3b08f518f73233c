// The words of the tool for how the rules place their nodes: the value of --nodi, the marker of
// the table's text and its JSON key "nodi" say the same words, from here.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/exact_rules.h"

namespace integrale {

struct NodeWord {
  NodePlacement nodes;
  std::string_view word;
};

inline constexpr std::array<NodeWord, 2> kNodeWords = {{
    {NodePlacement::kWalk, "passo"},
    {NodePlacement::kExact, "esatti"},
}};

constexpr std::string_view NodesWord(NodePlacement nodes) {
  for (const NodeWord& entry : kNodeWords) {
    if (entry.nodes == nodes) {
      return entry.word;
    }
  }
  return {};
}

// The placement a whole word names; none for any other text, also for an abbreviation.
constexpr std::optional<NodePlacement> NodesOfWord(std::string_view word) {
  for (const NodeWord& entry : kNodeWords) {
    if (entry.word == word) {
      return entry.nodes;
    }
  }
  return std::nullopt;
}

}  // namespace integrale

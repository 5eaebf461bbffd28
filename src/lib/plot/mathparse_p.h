#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace orvane::plot::mathparse {

// A formula parsed as MathText lays it out; needs no fonts, so that a formula can be refused
// where it is given.
struct Node;
using NodePtr = std::unique_ptr<Node>;

struct Node {
    enum class Kind { Group, Text, Space, Script, Frac, Sqrt, Delimited };
    Kind kind = Kind::Group;
    QString text;                  // Text: the glyphs; Delimited: left then right delimiter
    bool italic = false;           // Text
    double em = 0;                 // Space
    std::vector<NodePtr> children; // Group: items; Script: base, sup, sub; Frac: num, den;
                                   // Sqrt: body, index; Delimited: body
    QString right;                 // Delimited
};

// Parses `tex` (without the enclosing "$"). Throws std::invalid_argument naming the position
// and cause of a syntax error.
NodePtr parse(const std::string &tex);

} // namespace orvane::plot::mathparse

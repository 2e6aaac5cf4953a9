// SPDX-License-Identifier: MIT
#pragma once

// How the option table's rows read in Python: the keywords' types and
// defaults as the stub writes them, and the lines of the docstrings that
// list them. Shared by the module and the stub's writer, and free of
// Python itself.

#include <span>
#include <string>

#include "orvanta/options.hpp"

namespace orvanta::python {

// The rows Python takes as keywords: all its options but the effect, which
// frame() and frames() take by position.
bool IsKeyword(const api::OptionDescription& option);

// The keyword's annotation in the stub: "int", "Optional[Colour]",
// 'Literal["linear", "ease-in"]'.
std::string PythonType(const api::OptionDescription& option);

// The default as Python writes it: 4, "linear", False, None.
std::string PythonDefault(const api::OptionDescription& option);

// One paragraph per keyword, "name: what it does (default ...)", each line
// at most 76 columns, continuation lines indented.
std::string KeywordDocumentation(std::span<const api::OptionDescription> rows = api::ListOptions());

// The type stub: the template with each "@KEYWORDS@" line replaced by one
// line per keyword, "    name: type = default,", an option's earlier name
// after the options as "    name: Optional[type] = None,".
std::string TypeStub(const std::string& stub_template,
                     std::span<const api::OptionDescription> rows = api::ListOptions());

}  // namespace orvanta::python

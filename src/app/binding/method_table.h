// The method table: every bound method of Notebook by name, with the names of its arguments.
// It is the Service that shells call.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/binding/binding.h"
#include "app/notebook/notebook.h"
#include "app/binding/service.h"

namespace tovrel::app {

class MethodTable final : public Service {
 public:
  // REQUIRES: notebook outlives the table.
  explicit MethodTable(Notebook& notebook);

  Answer call(std::string_view method, const nlohmann::json& args) override;

  // The bound method names, sorted.
  std::vector<std::string> names() const;

 private:
  std::unordered_map<std::string, BoundMethod> methods_;
};

}  // namespace tovrel::app

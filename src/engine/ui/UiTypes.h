#pragma once
namespace engine { class TypeRegistry; }

namespace engine::ui {

// Every UI component type, by the names scene files use.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace engine::ui

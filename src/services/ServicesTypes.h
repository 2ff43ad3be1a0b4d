#pragma once
namespace engine { class TypeRegistry; }

namespace services {

// Adverts and the consent screen, under the names the scenes use.
void RegisterServicesTypes(engine::TypeRegistry& registry);

}  // namespace services

#include "services/ServicesTypes.h"

#include "engine/core/TypeRegistry.h"
#include "services/Adverts.h"
#include "services/Loading.h"

namespace services {

void RegisterServicesTypes(engine::TypeRegistry& registry) {
  registry.Register<Ads>("Ads");
  registry.Register<InterstitialAds>("InterstitialAds");
  registry.Register<Banner>("Banner");
  registry.Register<AdServiceInitializer>("AdServiceInitializer");
  registry.Register<Loading>("Loading");
  registry.Register<Loading123>("Loading123");
}

}  // namespace services

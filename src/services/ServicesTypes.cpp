/*
 * Ties each name a scene may use to the component class built for it. The strings must stay as the
 * scenes spell them, even if a class is renamed.
 */
#include "services/ServicesTypes.h"

#include "engine/core/TypeRegistry.h"
#include "services/Adverts.h"
#include "services/Loading.h"
#include "services/Sharing.h"

namespace services {

void RegisterServicesTypes(engine::TypeRegistry& registry) {
  registry.Register<Ads>("Ads");
  registry.Register<InterstitialAds>("InterstitialAds");
  registry.Register<Banner>("Banner");
  registry.Register<AdServiceInitializer>("AdServiceInitializer");
  // ConsentQuestion has no entry of its own: its fields and operations reach scenes through these
  // two, which inherit its description.
  registry.Register<Loading>("Loading");
  registry.Register<Loading123>("Loading123");
  registry.Register<ShareScreen>("ShareScreen");
  registry.Register<URL>("URL");
  registry.Register<URLAmazon>("URLAmazon");
  registry.Register<URLGoogle>("URLGoogle");
  registry.Register<ShareAndRate>("ShareAndRate");
  registry.Register<Email>("Email");
}

}  // namespace services

#include "platform/pipewire/equaliser_props.h"

#include <spa/param/param.h>
#include <spa/param/props.h>

namespace varkon::pipewire {

const spa_pod* BuildGainProps(spa_pod_builder& builder, const EqualiserSetup& setup) {
  spa_pod_frame object{};
  spa_pod_frame params{};
  spa_pod_builder_push_object(&builder, &object, SPA_TYPE_OBJECT_Props, SPA_PARAM_Props);
  spa_pod_builder_prop(&builder, SPA_PROP_params, 0);
  spa_pod_builder_push_struct(&builder, &params);
  for (int band = 0; band < kEqualiserBandCount; ++band) {
    spa_pod_builder_string(&builder, EqualiserGainControl(band).c_str());
    spa_pod_builder_float(&builder, static_cast<float>(EffectiveGainDb(setup, band)));
  }
  spa_pod_builder_pop(&builder, &params);
  auto* pod = static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &object));
  // The builder keeps counting past a full buffer; what it wrote is then cut short.
  if (builder.state.offset > builder.size) return nullptr;
  return pod;
}

}  // namespace varkon::pipewire

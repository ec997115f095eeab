/*
 * Describes the car's visible model and its effect components to the type registry, giving each
 * type and field a text name tied to the C++ member. Each statement is one chain: the type, its
 * registered base if it has one, then its fields, where a Range belongs to the field just before
 * it. Only settings are listed; timers, cached handles and other running state stay out.
 */
#include "cars/CarVisualTypes.h"

#include "cars/CarEngine.h"
#include "cars/CarSelectableView.h"
#include "cars/CarTransmission.h"
#include "cars/CarViewModel.h"
#include "cars/CarVisualEffects.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Particles.h"
#include "runtime/MonoInstallable.h"
#include "runtime/ZellCache.h"

namespace Kavo::Source::Cars {

void RegisterCarVisualTypes(Platform::TypeRegistry& reg) {
    using Kavo::Global::Cache::ZellCache;
    // Registered ahead of CarWheel, whose carWheelType field has this type.
    reg.Enum<CarWheelType>("CarWheelType").Value("Front", CarWheelType::Front).Value("Rear", CarWheelType::Rear);
    reg.Component<CarWheel>("CarWheel").Field("carWheelType", &CarWheel::carWheelType);
    reg.Component<CarViewModel>("CarViewModel")
        .Base<Tessel::Core::GameStateMachineUser>()
        .Field("exhaustPipe", &CarViewModel::exhaustPipe);
    // The lower bound of wheelRadius stays above zero, as the wheel spin divides by it. The cabin
    // sizes and wheelbase are fractions, hence the upper bound of 1: a wheelbase of 0.66 on a
    // length of 4.4 puts each axle 1.452 from the middle, and 1 puts it at the body's end.
    reg.Component<CarModelShape>("CarModelShape")
        .Field("length", &CarModelShape::length).Range(1, 10)
        .Field("width", &CarModelShape::width).Range(0.5, 5)
        .Field("bodyHeight", &CarModelShape::bodyHeight).Range(0.1, 3)
        .Field("rideHeight", &CarModelShape::rideHeight).Range(0, 2)
        .Field("cabinLength", &CarModelShape::cabinLength).Range(0.1, 1)
        .Field("cabinWidth", &CarModelShape::cabinWidth).Range(0.1, 1)
        .Field("cabinHeight", &CarModelShape::cabinHeight).Range(0.05, 3)
        .Field("cabinOffset", &CarModelShape::cabinOffset).Range(-5, 5)
        .Field("wheelRadius", &CarModelShape::wheelRadius).Range(0.1, 2)
        .Field("wheelWidth", &CarModelShape::wheelWidth).Range(0.05, 2)
        .Field("wheelbase", &CarModelShape::wheelbase).Range(0.1, 1)
        .Field("spoiler", &CarModelShape::spoiler)
        .Field("twinExhaust", &CarModelShape::twinExhaust)
        .Field("bodyColor", &CarModelShape::bodyColor)
        .Field("cabinColor", &CarModelShape::cabinColor)
        .Field("trimColor", &CarModelShape::trimColor)
        .Field("wheelColor", &CarModelShape::wheelColor)
        .Field("rimColor", &CarModelShape::rimColor);
    reg.Component<CarSelectableView>("CarSelectableView")
        .Base<ZellCache>()
        .Field("autoInit", &CarSelectableView::autoInit)
        .Field("viewModelRoot", &CarSelectableView::viewModelRoot);

    // The boosted flames are not a field, because they are created from the template on the first
    // enabling.
    reg.Component<CarExhaustPipe>("CarExhaustPipe")
        .Base<Kavo::Global::System::MonoInstallable>()
        .Field("regularExhaust", &CarExhaustPipe::regularExhaust)
        .Field("effectedExhaustTemplate", &CarExhaustPipe::effectedExhaustTemplate);
    // A perfectEffectTime of 0 is allowed and means that a perfect shift shows no boosted flame,
    // since Run treats a timer of 0 as expired.
    reg.Component<SetEffectedExhaustOnPerfectRpm>("SetEffectedExhaustOnPerfectRpm")
        .Base<ZellCache>()
        .Field("carEngine", &SetEffectedExhaustOnPerfectRpm::carEngine)
        .Field("carTransmission", &SetEffectedExhaustOnPerfectRpm::carTransmission)
        .Field("selectableView", &SetEffectedExhaustOnPerfectRpm::selectableView)
        .Field("perfectEffectTime", &SetEffectedExhaustOnPerfectRpm::perfectEffectTime).Range(0, 10);
    reg.Component<PlayParticleOnEnable>("PlayParticleOnEnable").Field("effect", &PlayParticleOnEnable::effect);
    // autoInit is not declared in CarWheelSpeed itself but inherited. The radius needs no field,
    // as it is read from the shown model.
    reg.Component<CarWheelSpeed>("CarWheelSpeed").Base<ZellCache>().Field("autoInit", &CarWheelSpeed::autoInit);
    // speed has no range, so a negative value can be set and turns the object the other way.
    reg.Component<TransformAroundRotation>("TransformAroundRotation")
        .Base<ZellCache>()
        .Field("speed", &TransformAroundRotation::speed)
        .Field("inverse", &TransformAroundRotation::inverse);
    // Has no fields: the angles and times of its steps are fixed in code, and it finds its car
    // through its parents.
    reg.Component<Tessel::Gameplay::FakeCarSuspension>("FakeCarSuspension").Base<Tessel::Core::GameStateMachineUser>();
}

}  // namespace Kavo::Source::Cars

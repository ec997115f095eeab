/*
 * Builds the object path that the lane installers print in their error logs, preferring the car's
 * object.
 */
#include "cars/CarSplineCase.h"

#include "cars/Car.h"

namespace Kavo::Source::Cars::Detail {

std::string CarPathOf(const Platform::Component& component) {
    if (const Car* car = component.GetComponentInParent<Car>(true)) return car->GetSceneObject()->Path();
    return component.GetSceneObject()->Path();
}

}  // namespace Kavo::Source::Cars::Detail

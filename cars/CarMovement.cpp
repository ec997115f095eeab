/*
 * Takes the car's top speed from its parameters at setup.
 */
#include "cars/CarMovement.h"

namespace Kavo::Source::Cars {

void CarMovement::OnSetup() { MaxSpeed = Owner()->GetParameter(CarParameter::MaxSpeed); }

}  // namespace Kavo::Source::Cars

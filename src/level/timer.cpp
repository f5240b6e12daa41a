#include "level/timer.h"

namespace hound {

void timer::staticFields(FieldVisitor& v) { v("instance", instance); }

void timer::fields(FieldVisitor& v) {
    Behaviour::fields(v);
    v("starttimer", starttimer);
}

void timer::methods(MethodRegistrar& r) { r("fill", &timer::fill); }

// SKELETON
void timer::Start() {}
void timer::Update() {}
void timer::fill() {}

}  // namespace hound

#include "frontend/CoinsStore.h"

namespace hound {

void CoinsStore::staticFields(FieldVisitor& v) { v("instance", instance); }

// SKELETON
void CoinsStore::Start() {}
void CoinsStore::updatecoins() {}

}  // namespace hound

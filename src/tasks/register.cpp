#include "tasks/register.h"

namespace vq5::tasks {

void register_procedures(Procedures& procedures) { (void)procedures; }

}  // namespace vq5::tasks

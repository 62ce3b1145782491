#include "output/register.h"

namespace vq5::output {

void register_procedures(Procedures& procedures) { (void)procedures; }

}  // namespace vq5::output

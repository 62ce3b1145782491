#include "platform/session/session.h"

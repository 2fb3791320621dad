#include "main.h"

void TMainFrm::m22Click()
{
}

#include "multi.h"

TMultiFrm *MultiFrm = nullptr;

TMultiFrm::TMultiFrm(QWidget *parent) : FramedForm(parent)
{
    setObjectName("MultiFrm");
    createButtons(Panel2, 5);
}

#include "view.h"

TViewFrm *ViewFrm = nullptr;

TViewFrm::TViewFrm(QWidget *parent) : FramedForm(parent)
{
    setObjectName("ViewFrm");
    createButtons(Panel2, 1);
}

#include "sortfrm.h"

TfrmSort *frmSort = nullptr;

TfrmSort::TfrmSort(QWidget *parent) : FramedForm(parent)
{
    setObjectName("frmSort");
    createButtons(Panel2, 5);
}

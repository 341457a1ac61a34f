#include "WorkOrderForm.h"

#include "FormLayouts.h"
#include "basPrintTv.h"

namespace tv::dunsel {

using namespace tv::basPrintTv;

// Headed by the organisation's name; value 11, the product type, stands under "产品类型".
void PrintWorkOrder()
{
    static const WorkOrderForm form{&organisationName, QStringLiteral("产品类型")};
    drawWorkOrder(form);
}

} // namespace tv::dunsel

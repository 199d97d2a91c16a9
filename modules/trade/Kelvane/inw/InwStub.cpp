// Until the sheets are built the goods window offers none of their commands.
#include "../KelvaneInw.h"

namespace zelm::kelvane {

std::unique_ptr<InwPart> createInwPart(GoodsWindow&, QWidget*) {
    return nullptr;
}

} // namespace zelm::kelvane

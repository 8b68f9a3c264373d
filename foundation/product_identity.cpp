/*
 * Builds the fixed set of product names as a plain value; the engine knows them only after
 * InstallProductIdentity passes them on.
 */
#include "foundation/product_identity.h"

namespace Quillnet {

engine::AppIdentity ProductIdentity() {
    return {.dataFolderName = "quillnet",
            .dataDirVariable = "QUILLNET_DATA_DIR",
            .sealedKeys = {"token"},
            .userAgent = "quillnet"};
}

void InstallProductIdentity() { engine::setAppIdentity(ProductIdentity()); }

}  // namespace Quillnet

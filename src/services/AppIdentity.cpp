/*
 * Fills the identity from three macros that the build must define.
 */
#include "services/AppIdentity.h"

namespace services {

AppIdentity AppIdentity::FromBuild() { return {KITEDUEL_PRODUCT_NAME, KITEDUEL_PACKAGE_ID, KITEDUEL_COMPANY_NAME}; }

}  // namespace services

/*
 * Holds the single loader table, built on the first call, so code may fill it during static
 * initialisation.
 */
#include "EngineLib/Objects/AssetLoaders.h"

AssetLoaderTable &AssetLoaders() {
    static AssetLoaderTable table;
    return table;
}

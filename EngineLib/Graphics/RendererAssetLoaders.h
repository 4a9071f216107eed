#pragma once

// The renderer's entries of the asset loader table (EngineLib/Objects/AssetLoaders.h): the texture and mesh
// registries take the raw folder's file lists, material graphs get their preview slots and targets. EngineHooks
// fills them while the program starts, and again after a test emptied the table.
namespace RendererAssetLoaders {

void Fill();

} // namespace RendererAssetLoaders

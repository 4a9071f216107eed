# Writes the folder list the game reads at start-up: line 1 is ignored, line 2 names the raw asset folder.
file(WRITE ${OUT} "Raw asset folder\r\nAssets\r\n")

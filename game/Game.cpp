// The game library; its components live in the subfolders.

# Sources of levels/ (none yet)

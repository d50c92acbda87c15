# Sources of interaction/ (none yet)

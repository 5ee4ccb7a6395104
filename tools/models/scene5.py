def make(mp):
    pass

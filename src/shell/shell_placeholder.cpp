namespace pelko {}

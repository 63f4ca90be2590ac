unit Bare;

interface

implementation

end.

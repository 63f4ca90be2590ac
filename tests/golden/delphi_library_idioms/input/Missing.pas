{$I NotThere.inc}
unit Missing;

interface

implementation

end.

unit Main;

interface

uses
  Lower, FpcUnit, Both, Missing, Inner in 'sub\Inner.pas', Deep, Demo.Shapes;

implementation

end.
